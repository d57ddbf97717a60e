#pragma once

#include <ostream>
#include <string>

namespace varnok {

// The shortest text that reads back as exactly value, with a full stop and no
// grouping whatever the locale, as std::to_chars gives it ("0.1", "1e+20"):
// the numbers of the loss table, the BELLHOP environment and the messages.
std::string ShortestNumberText(double value);

// The same text written to out, without a string between.
void WriteShortestNumber(std::ostream& out, double value);

// The same text added at the end of text.
void AppendShortestNumber(std::string& text, double value);

} // namespace varnok
