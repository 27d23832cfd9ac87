/*
 * Provides the root class information and the fallback for assignment: Assign hands over to the
 * source's AssignTo, which by default makes the destination raise an error.
 */
#include "vcl/persistent.h"

TClass TObject::StaticClass() {
    static const TClassInfo info("TObject", nullptr, {}, {});
    return &info;
}

MV_CLASS_IMPL(TPersistent, TObject)

void TPersistent::Assign(TPersistent* Source) {
    if (Source) {
        Source->AssignTo(this);
        return;
    }
    AssignError(nullptr);
}

void TPersistent::AssignTo(TPersistent* Dest) const {
    Dest->AssignError(this);
}

void TPersistent::AssignError(const TPersistent* Source) const {
    // Lets a null source be reported as "nil".
    std::string source = Source ? Source->ClassName() : "nil";
    throw EConvertError(FmtMessage("Cannot assign a %s to a %s", {source, ClassName()}));
}

std::string TPersistent::GetNamePath() const {
    return ClassName();
}
