#include "online/picture_box.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/log.h"
#include "platform/ui.h"

namespace zorano::online {

namespace {

std::string errnoText() {
    return std::strerror(errno);
}

}  // namespace

std::optional<std::filesystem::path> pictureFile(const std::filesystem::path& dataFolder,
                                                 std::string_view fileName, std::string& why) {
    if (dataFolder.empty()) {
        why = "the game has no data folder";
        return std::nullopt;
    }
    std::string_view name = fileName;
    if (name.starts_with('/')) name.remove_prefix(1);
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) {
        why = "\"" + std::string(fileName) + "\" is not a plain file name in the data folder";
        return std::nullopt;
    }
    return dataFolder / std::filesystem::path(std::string(name));
}

bool replaceFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                           std::string& why) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::string temp = file.string() + ".tmp-XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        why = "cannot make a temporary file beside " + file.string() + ": " + errnoText();
        return false;
    }
    auto fail = [&](const std::string& what) {
        why = what + " " + temp + ": " + errnoText();
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    };
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return fail("cannot write");
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    if (::fsync(fd) != 0) return fail("cannot flush");
    if (::close(fd) != 0) {
        why = "cannot close " + temp + ": " + errnoText();
        ::unlink(temp.c_str());
        return false;
    }
    if (std::rename(temp.c_str(), file.c_str()) != 0) {
        why = "cannot put " + temp + " in place of " + file.string() + ": " + errnoText();
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself lasts once the folder is flushed.
    const int dir = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

void PictureBox::show(Image* image, Picture picture) {
    if (!image) {
        devlog::error("picture box: the scene has no image to show the picture in");
        return;
    }
    const Vec2 native{static_cast<float>(picture.width), static_cast<float>(picture.height)};
    const std::string name =
        "picture " + std::to_string(picture.width) + "x" + std::to_string(picture.height);
    picture_ = std::move(picture);
    image->setSprite(name);
    image->setSize(native);
}

void PictureBox::clear(Image* image) {
    picture_.reset();
    if (image) image->setSprite("");
}

bool PictureBox::showBytes(Image* image, std::string_view bytes) {
    DecodeResult decoded = decodePng(bytes);
    if (!decoded.picture) {
        devlog::error("Error: " + decoded.error);
        return false;
    }
    show(image, std::move(*decoded.picture));
    return true;
}

void PictureBox::save(const std::filesystem::path& dataFolder, std::string_view fileName) const {
    if (!picture_) {
        devlog::error("No Image to Save!");
        return;
    }
    std::string why;
    const auto file = pictureFile(dataFolder, fileName, why);
    if (!file) {
        devlog::error("picture box: not saved: " + why);
        return;
    }
    const std::optional<std::string> png = encodePng(*picture_);
    if (!png) {
        devlog::error("picture box: not saved: the picture could not be encoded");
        return;
    }
    if (!replaceFileAtomically(*file, *png, why)) {
        devlog::error("picture box: not saved: " + why);
        return;
    }
    devlog::info("File Written On Disk!");
}

void PictureBox::load(Image* image, const std::filesystem::path& dataFolder,
                      std::string_view fileName) {
    std::string why;
    const auto file = pictureFile(dataFolder, fileName, why);
    if (!file) {
        devlog::error("picture box: not loaded: " + why);
        return;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(*file, ec)) {
        devlog::error("File Not Exist!");
        return;
    }
    const PictureLimits limits;
    const auto size = std::filesystem::file_size(*file, ec);
    if (ec || size > limits.maxBytes) {
        devlog::error("Error: " +
                      (ec ? ec.message()
                          : "the picture file has " + std::to_string(size) + " bytes, more than " +
                                std::to_string(limits.maxBytes)));
        return;
    }
    std::ifstream in(*file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in && !in.eof()) {
        devlog::error("Error: cannot read " + file->string());
        return;
    }
    showBytes(image, bytes);
}

}  // namespace zorano::online
