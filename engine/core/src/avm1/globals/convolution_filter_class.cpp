// flash.filters.ConvolutionFilter(matrixX, matrixY, matrix, divisor, bias, preserveAlpha, clamp, color,
// alpha).
#include "avm1/globals/filter_members.h"
#include "avm1/globals/globals.h"

namespace mv::engine::avm1 {

namespace {

using F = swf::ConvolutionFilter;

// The matrix keeps matrixX x matrixY entries: resizing pads with 0.
void fit_matrix(F& f) {
    f.matrix.resize(std::size_t(f.columns) * f.rows, 0.0f);
}

int side_of(double v) {
    return std::isnan(v) ? 0 : int(std::clamp(v, 0.0, 15.0));
}

} // namespace

void install_convolution_filter_class(Vm& vm) {
    std::vector<FilterMember> color = color_members<F>("color", "alpha", &F::default_color);
    FilterMember matrix{"matrix",
                        [](NativeCall& call, const swf::Filter& f) {
                            const auto& m = std::get<F>(f).matrix;
                            return numbers_array(call, std::vector<double>(m.begin(), m.end()));
                        },
                        [](NativeCall& call, swf::Filter& f, const Value& v) {
                            auto& c = std::get<F>(f);
                            std::vector<double> numbers = numbers_of(call, v);
                            for (std::size_t i = 0; i < c.matrix.size(); ++i)
                                c.matrix[i] = i < numbers.size() && std::isfinite(numbers[i])
                                                  ? float(numbers[i])
                                                  : 0.0f;
                        }};
    define_filter_class(
        vm, "ConvolutionFilter", F{},
        {filter_number<F>(
             "matrixX", [](const F& f) { return f.columns; },
             [](F& f, double v) { f.columns = side_of(v), fit_matrix(f); }),
         filter_number<F>(
             "matrixY", [](const F& f) { return f.rows; },
             [](F& f, double v) { f.rows = side_of(v), fit_matrix(f); }),
         matrix,
         filter_number<F>(
             "divisor", [](const F& f) { return f.divisor; }, [](F& f, double v) { f.divisor = float(v); }),
         filter_number<F>(
             "bias", [](const F& f) { return f.bias; }, [](F& f, double v) { f.bias = float(v); }),
         filter_flag<F>(
             "preserveAlpha", [](const F& f) { return f.preserve_alpha; },
             [](F& f, bool v) { f.preserve_alpha = v; }),
         filter_flag<F>(
             "clamp", [](const F& f) { return f.clamp; }, [](F& f, bool v) { f.clamp = v; }),
         color[0], color[1]},
        1109);
}

} // namespace mv::engine::avm1
