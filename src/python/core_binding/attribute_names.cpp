/*
 * Maps settings names to Python attribute names and back. The way back has no table of its own:
 * ParamOfName converts each definition's name and compares.
 */
#include "core_binding/attribute_names.h"

namespace varnok {

namespace {

char LowerCase(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

std::string AttributeNameOf(std::string_view settingsName)
{
    std::string name;
    name.reserve(settingsName.size());
    for (const char c : settingsName) {
        name += c == ' ' || c == '-' ? '_' : LowerCase(c);
    }
    return name;
}

std::optional<ParamId> ParamOfName(std::string_view name)
{
    // Converting the given name too lets "Split Beam-treshold" and split_beam_treshold both become
    // split_beam_treshold and match.
    const std::string asAttribute = AttributeNameOf(name);
    for (const ParamDefinition& definition : kParamDefinitions) {
        if (AttributeNameOf(definition.Name) == asAttribute) {
            return definition.Id;
        }
    }
    return std::nullopt;
}

} // namespace varnok
