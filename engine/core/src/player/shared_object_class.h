#pragma once
// The SharedObject class: data a movie keeps between runs. SharedObject.getLocal(name) gives the one
// object of that name, whose `data` members flush() writes to a file (sol_file.h) in the user's folder
// the container chose and getLocal reads back on the next run. Names are checked so a movie cannot
// reach files outside that folder.

#include <filesystem>

namespace mv::engine {

namespace avm1 {
class Vm;
}

// `folder` empty: nothing is stored, and flush() fails.
void install_shared_object_class(avm1::Vm& vm, std::filesystem::path folder);

} // namespace mv::engine
