// Form data written as text, for the tests of every layer that reads or writes form data: text to binary
// form data, binary form data to text, and components read from or written as text.
#pragma once

#include "vcl/component.h"
#include "vcl/formtext.h"
#include "vcl/streams.h"

#include <cstdint>
#include <string>

// The text form compiled into Out, positioned at 0.
inline void CompileForm(const std::string& Text, TMemoryStream& Out) {
    TMemoryStream in;
    in.WriteBuffer(Text.data(), static_cast<int32_t>(Text.size()));
    in.SetPosition(0);
    ObjectTextToBinary(in, Out);
    Out.SetPosition(0);
}

// The text form of the binary form data in Binary, read from its start.
inline std::string FormToText(TStream& Binary) {
    TMemoryStream out;
    Binary.SetPosition(0);
    ObjectBinaryToText(Binary, out);
    return std::string(static_cast<const char*>(out.Memory()), static_cast<size_t>(out.GetSize()));
}

// Reads the text form of a component into Root (a new instance of the stored class when nullptr).
inline TComponent* ReadFormText(const std::string& Text, TComponent* Root) {
    TMemoryStream binary;
    CompileForm(Text, binary);
    return binary.ReadComponent(Root);
}

// The text form of Instance as it writes itself.
inline std::string FormTextOf(TComponent* Instance) {
    TMemoryStream binary;
    binary.WriteComponent(Instance);
    return FormToText(binary);
}
