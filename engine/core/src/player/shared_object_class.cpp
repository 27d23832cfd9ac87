#include "player/shared_object_class.h"

#include "avm1/globals/native_table.h"
#include "avm1/root.h"
#include "avm1/sol_file.h"
#include "avm1/vm.h"

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace mv::engine {

namespace {

using avm1::NativeCall;
using avm1::Object;
using avm1::Value;

// The files of the movies this engine plays sit under the domain the reference player gives files
// and the container's movies alike.
constexpr const char* movie_domain = "localhost";
// Files larger than this are not read back.
constexpr std::uintmax_t max_file_size = std::uintmax_t{16} << 20;

class SharedObjectObject final : public Object {
  public:
    using Object::Object;
    std::string name;
    std::filesystem::path file; // empty: the object stores nothing
};

struct Store {
    std::filesystem::path folder;
    std::map<std::string, avm1::Root> objects; // by name, one object per name
};

// A name getLocal takes: path segments of letters, digits and the punctuation the reference player
// allows, separated by "/", none of them empty, "." or "..".
bool valid_name(std::string_view name) {
    if (name.empty() || name.size() > 1024) return false;
    constexpr std::string_view refused = "~%&\\;:\"',<>?# \t\r\n";
    std::size_t start = 0;
    for (;;) {
        std::size_t end = name.find('/', start);
        std::string_view segment = name.substr(start, end == std::string_view::npos ? end : end - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        for (char c : segment)
            if (static_cast<unsigned char>(c) < 0x20 || refused.find(c) != std::string_view::npos)
                return false;
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}

SharedObjectObject* shared_object_of(NativeCall& call) {
    return dynamic_cast<SharedObjectObject*>(call.this_object());
}

Object* data_of(NativeCall& call) {
    return call.vm.get_member(call.this_value, "data", call.swf_version).object_or_null();
}

void read_file(avm1::Vm& vm, const std::filesystem::path& file, Object& data) {
    std::error_code error;
    std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error || size > max_file_size) return;
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!avm1::read_sol_file(vm, bytes, data)) vm.warn("SharedObject: " + file.string() + " is no data file");
}

// Writes the file whole or not at all: into a temporary beside it, then renamed over it.
bool write_file(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (error) return false;
    std::filesystem::path temporary = file;
    temporary += ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) return false;
    }
    std::filesystem::rename(temporary, file, error);
    return !error;
}

Value get_local(NativeCall& call, Store& store) {
    std::string name = call.vm.to_string(call.arg(0), call.swf_version);
    if (!valid_name(name)) return Value::null();
    if (auto found = store.objects.find(name); found != store.objects.end()) return found->second.get();
    // An object of the class scripts see now.
    Value constructor = call.vm.get_member(Value(&call.vm.global()), "SharedObject", call.swf_version);
    Object* prototype = call.vm.get_member(constructor, "prototype", call.swf_version).object_or_null();
    auto* shared = call.vm.heap().make<SharedObjectObject>(prototype);
    shared->name = name;
    Object* data = call.vm.new_object();
    shared->define("data", Value(data), avm1::dont_delete);
    if (!store.folder.empty()) {
        shared->file = store.folder / movie_domain / (name + ".sol");
        read_file(call.vm, shared->file, *data);
    }
    store.objects.emplace(name, avm1::Root(call.vm.heap(), Value(shared)));
    return Value(shared);
}

Value flush(NativeCall& call) {
    SharedObjectObject* shared = shared_object_of(call);
    Object* data = data_of(call);
    if (!shared || !data || shared->file.empty()) return Value(false);
    return Value(
        write_file(shared->file, avm1::write_sol_file(call.vm, shared->name, *data, call.swf_version)));
}

Value get_size(NativeCall& call) {
    SharedObjectObject* shared = shared_object_of(call);
    Object* data = data_of(call);
    if (!shared || !data) return Value(0);
    // The size the file would have.
    return Value(
        static_cast<double>(avm1::write_sol_file(call.vm, shared->name, *data, call.swf_version).size()));
}

Value clear(NativeCall& call) {
    SharedObjectObject* shared = shared_object_of(call);
    if (!shared) return Value();
    if (Object* data = data_of(call)) {
        std::vector<std::string> names;
        for (const avm1::Property& property : data->properties())
            names.push_back(property.name);
        for (const std::string& name : names)
            data->remove_own(name, call.swf_version);
    }
    std::error_code error;
    if (!shared->file.empty()) std::filesystem::remove(shared->file, error);
    return Value();
}

} // namespace

void install_shared_object_class(avm1::Vm& vm, std::filesystem::path folder) {
    // The functions below share the store; the last of them to go frees it.
    auto store = std::make_shared<Store>();
    store->folder = std::move(folder);
    Object* prototype = vm.new_object();
    avm1::NativeFunction* constructor =
        avm1::define_class(vm, "SharedObject", prototype, [](NativeCall&) { return Value(); });
    avm1::define_method(vm, *constructor, "getLocal",
                        [store](NativeCall& call) { return get_local(call, *store); });
    avm1::define_method(vm, *prototype, "flush", flush);
    avm1::define_method(vm, *prototype, "getSize", get_size);
    avm1::define_method(vm, *prototype, "clear", clear);
}

} // namespace mv::engine
