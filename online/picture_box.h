#pragma once
// The picture box of the leaderboard: a UI image that shows a picture the server points to, and
// that can keep it in the data folder and show it again later.
//
// - show() puts decoded pixels into the image at their native size; the image's sprite names
//   the picture ("picture 64x32"), so the trace shows what the child sees.
// - save() writes the shown picture as PNG to one file of the data folder, by atomic replace: the
//   bytes go to a temporary file beside it, which is flushed and then renamed over the old one,
//   so that an abrupt exit leaves the old picture or the new one, never half a file.
// - load() reads that file back; clear() empties the box.
// Whatever fails (no picture, no file, a file that is not a picture or is too large, a name that
// would leave the data folder) is logged and leaves the box and the file as they were.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/image_codec.h"

namespace zorano {
class Image;
}

namespace zorano::online {

// The file for a picture's name inside the data folder. The name is one plain file name; a
// single leading "/" is allowed (scenes write "/picture.png"). Anything that would leave the
// folder or name a folder ("..", "a/b", "\", an empty name) is refused with the reason in `why`.
std::optional<std::filesystem::path> pictureFile(const std::filesystem::path& dataFolder,
                                                 std::string_view fileName, std::string& why);

// Writes `bytes` to `file` by atomic replace. False, with the reason, when it could not; the
// old file is then untouched and no temporary file is left behind.
bool replaceFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                           std::string& why);

class PictureBox {
public:
    bool hasPicture() const { return picture_.has_value(); }
    const Picture* picture() const { return picture_ ? &*picture_ : nullptr; }

    void show(Image* image, Picture picture);
    void clear(Image* image);
    // Bytes as downloaded or read: decoded and shown, or logged as "Error: <why>".
    bool showBytes(Image* image, std::string_view bytes);
    void save(const std::filesystem::path& dataFolder, std::string_view fileName) const;
    void load(Image* image, const std::filesystem::path& dataFolder, std::string_view fileName);

private:
    std::optional<Picture> picture_;
};

}  // namespace zorano::online
