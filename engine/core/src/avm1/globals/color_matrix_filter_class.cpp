// flash.filters.ColorMatrixFilter(matrix): 20 numbers, four rows of four factors and an offset.
#include "avm1/globals/filter_members.h"
#include "avm1/globals/globals.h"

namespace mv::engine::avm1 {

void install_color_matrix_filter_class(Vm& vm) {
    using F = swf::ColorMatrixFilter;
    FilterMember matrix{"matrix",
                        [](NativeCall& call, const swf::Filter& f) {
                            const auto& m = std::get<F>(f).matrix;
                            return numbers_array(call, std::vector<double>(m.begin(), m.end()));
                        },
                        // Missing entries are 0; a value that is not an array changes nothing.
                        [](NativeCall& call, swf::Filter& f, const Value& v) {
                            if (!v.is_object()) return;
                            std::vector<double> numbers = numbers_of(call, v);
                            auto& m = std::get<F>(f).matrix;
                            for (std::size_t i = 0; i < m.size(); ++i)
                                m[i] = i < numbers.size() && std::isfinite(numbers[i]) ? float(numbers[i])
                                                                                       : 0.0f;
                        }};
    define_filter_class(vm, "ColorMatrixFilter", F{}, {matrix});
}

} // namespace mv::engine::avm1
