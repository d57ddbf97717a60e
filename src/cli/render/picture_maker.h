#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace varnok {

class Model;
class NumberText;
struct EngineSettings;

// What draws the renderer's picture: Qt and the system's fonts, which take
// tens of milliseconds to load and start. The renderer itself links
// neither, so that a render that draws nothing never loads them and one
// that draws runs its scene while they load. The calls come in this order.
class PictureMaker {
public:
    PictureMaker() = default;
    PictureMaker(const PictureMaker&) = delete;
    PictureMaker& operator=(const PictureMaker&) = delete;
    virtual ~PictureMaker() = default;

    // On the thread that loaded the maker, while the program goes on: what
    // takes long and needs no application yet (the font configuration).
    virtual void LoadAhead() = 0;
    // On the program's main thread, once: Qt's application, unless one
    // exists already.
    virtual void StartApplication() = 0;
    // Once LoadAhead has ended: the font with the glyphs the info block of
    // these settings may show, and the image of the picture that path will
    // name. Throws std::bad_alloc when the image cannot be had.
    virtual void Open(const std::string& path, const EngineSettings& settings, const NumberText& numbers, int width, int height) = 0;
    // The finished run's picture.
    virtual void Compose(const Model& model) = 0;
    // The picture as its file: false, with error set, when it cannot be
    // encoded.
    [[nodiscard]] virtual bool Encode(std::string& error) = 0;
    // Writes the encoded file; the stream's state tells whether it was
    // written.
    virtual void Write(std::ostream& out) const = 0;
};

// Makes the picture's maker, on a thread of the renderer's: nullptr, with
// error set, when it cannot be had.
using PictureMakerSource = std::function<std::unique_ptr<PictureMaker>(std::string& error)>;

// The maker from source: nullptr, with error set (to a general reason when
// the source gave none), when it cannot be had, also for lack of memory.
std::unique_ptr<PictureMaker> MakePictureMaker(const PictureMakerSource& source, std::string& error);

} // namespace varnok
