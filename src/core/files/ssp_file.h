#pragma once

#include "engine/profile.h"
#include "files/text_lines.h"
#include "params/number_text.h"
#include "platform/message_sink.h"
#include "platform/status.h"

#include <istream>
#include <ostream>
#include <string>

namespace varnok {

// One line per point, depth ":" speed, each line ending CR LF.
void SSPToText(std::ostream& out, const SoundSpeedProfile& profile, const NumberText& numbers);

// Replaces the profile with the points of the lines from the stream's
// position to its end; lines that hold no point are skipped silently. Points
// beyond the profile's capacity are dropped with one message naming fileName.
// On a read error, and at a line longer than kMaxLineLength or an input
// larger than kMaxInputSize (with a message), the profile is left as it was.
void SSPFromText(std::istream& in, SoundSpeedProfile& profile, const NumberText& numbers, MessageSink& messages, const std::string& fileName);

// The same from the lines a reader has not given yet, for a file whose
// profile follows other lines (a settings file).
void SSPFromLines(TextLineReader& lines, SoundSpeedProfile& profile, const NumberText& numbers, MessageSink& messages, const std::string& fileName);

// An error when the file could not be replaced; the old file is then
// untouched.
[[nodiscard]] Status SaveSSPFile(const std::string& path, const SoundSpeedProfile& profile, const NumberText& numbers);

// An error when the file could not be read; the profile is then unchanged.
// A message about a profile too long for its capacity goes to messages. A
// UTF-8 byte-order mark at the start is skipped.
[[nodiscard]] Status LoadSSPFile(const std::string& path, SoundSpeedProfile& profile, const NumberText& numbers, MessageSink& messages);

} // namespace varnok
