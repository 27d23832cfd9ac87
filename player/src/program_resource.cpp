// The program's RCDATA resources as streams.
#include "mv_program_resource.h"

#include "win/resources.h"

// Opens a named RCDATA resource of the running module as a stream, or returns null if the name is
// empty, missing or unreadable.
std::unique_ptr<TStream> OpenProgramResource(const WideString& Name) {
    if (Name.empty() || !FindResourceW(nullptr, Name.c_str(), RT_RCDATA)) return nullptr;
    try {
        return std::make_unique<TResourceStream>(nullptr, WideToAnsi(Name), RT_RCDATA);
    } catch (const Exception&) {
        return nullptr;
    }
}
