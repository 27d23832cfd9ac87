#include "test_components.h"

MV_CLASS_IMPL(TTestSub, TPersistent, Prop("Size", &TTestSub::GetSize, &TTestSub::SetSize).Default(0),
              Prop("Face", &TTestSub::GetFace, &TTestSub::SetFace))
MV_CLASS_IMPL(TTestItem, TCollectionItem, Prop("Caption", &TTestItem::GetCaption, &TTestItem::SetCaption))
MV_CLASS_IMPL(TTestComp, TComponent, Prop("Number", &TTestComp::GetNumber, &TTestComp::SetNumber).Default(7),
              Prop("Big", &TTestComp::GetBig, &TTestComp::SetBig).Default(0),
              Prop("Flag", &TTestComp::GetFlag, &TTestComp::SetFlag).Default(false),
              Prop("Fruit", &TTestComp::GetFruit, &TTestComp::SetFruit).Default(frApple),
              Prop("Fruits", &TTestComp::GetFruits, &TTestComp::SetFruits).Default(TFruits{}),
              Prop("Ratio", &TTestComp::GetRatio, &TTestComp::SetRatio),
              Prop("Small", &TTestComp::GetSmall, &TTestComp::SetSmall),
              Prop("Price", &TTestComp::GetPrice, &TTestComp::SetPrice).Float(ftCurr),
              Prop("When", &TTestComp::GetWhen, &TTestComp::SetWhen).Date(),
              Prop("Text", &TTestComp::GetText, &TTestComp::SetText),
              Prop("Wide", &TTestComp::GetWide, &TTestComp::SetWide),
              Prop("Shade", &TTestComp::GetShade, &TTestComp::SetShade).Default(0).Idents(ShadeIdents()),
              Prop("Sub", &TTestComp::GetSub), Prop("Items", &TTestComp::GetItems),
              Prop("Buddy", &TTestComp::GetBuddy, &TTestComp::SetBuddy),
              Prop("OnPing", &TTestComp::GetOnPing, &TTestComp::SetOnPing))
