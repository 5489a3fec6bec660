#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace pasdeps {

// The core's texts are byte strings in whatever encoding the source files or
// the settings file use. The window shows them as UTF-8 when the bytes are
// valid UTF-8, and otherwise byte for byte as Latin-1, so that every byte
// shows as one character and nothing is dropped or replaced.
QString DisplayText(std::string_view bytes);

// The bytes for a text typed or chosen in the window: UTF-8, the encoding of
// file names on this platform.
std::string StoredText(const QString& text);

}  // namespace pasdeps
