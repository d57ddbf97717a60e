#pragma once

#include <array>
#include <string_view>

namespace varnok {

// One row of the parameter table: it drives the parameter, its options row,
// its settings file line and its bounds.
struct ParamDefinition {
    std::string_view Name;
    std::string_view Unit;
    double Default;
    double Min;
    double Max;
    bool IsInteger;
    std::string_view Hint;
};

inline constexpr int kOptionsParamDefinitionCount = 15;

// In creation order; the first kOptionsParamDefinitionCount get an options
// row, the rest are edited in the main window.
extern const std::array<ParamDefinition, 18> kParamDefinitions;

} // namespace varnok
