/*
 * Draws the run's picture with Qt and turns it into a file in a fixed order: Open chooses the
 * format and creates the image, Compose draws the model into it, Encode prepares the file's bytes
 * from it, and Write sends them out. Compose and Encode use the image without checking for it, so
 * Open must come first.
 */
#include "render_picture/qt_picture_maker.h"

#include "picture/info_text.h"
#include "picture/quiet_qt_messages.h"

#include <fontconfig/fontconfig.h>

#include <new>
#include <utility>

namespace varnok {

QtPictureMaker::QtPictureMaker(ApplicationMaker makeApplication)
    : makeApplication_(std::move(makeApplication))
{
}

QtPictureMaker::~QtPictureMaker() = default;

void QtPictureMaker::LoadAhead()
{
    // Its result is fontconfig's to keep: Qt asks for the configuration
    // again and copes with one that could not be loaded.
    FcInit();
}

void QtPictureMaker::StartApplication()
{
    // Qt allows one application object at a time, so one that exists already is kept, and
    // application_ is left as it was.
    if (QCoreApplication::instance() != nullptr) {
        return;
    }
    QuietenQtMessages();
    // Qt keeps referring to argc_ and argv_ while the application lives, hence members and not
    // locals.
    application_ = makeApplication_ ? makeApplication_(argc_, argv_) : std::make_unique<QGuiApplication>(argc_, argv_);
}

void QtPictureMaker::Open(const std::string& path, const EngineSettings& settings, const NumberText& numbers, int width, int height)
{
    format_ = PictureFormatFor(path);
    picture_.emplace();
    picture_->PrepareToSave(format_, InfoCharacters(settings, numbers));
    if (!picture_->SetSize(width, height)) {
        throw std::bad_alloc();
    }
}

void QtPictureMaker::Compose(const Model& model)
{
    picture_->Compose(model);
}

bool QtPictureMaker::Encode(std::string& error)
{
    return file_.Prepare(picture_->Image(), format_, error);
}

void QtPictureMaker::Write(std::ostream& out) const
{
    file_.Write(out);
}

std::unique_ptr<PictureMaker> MakeQtPictureMaker(std::string&)
{
    return std::make_unique<QtPictureMaker>();
}

} // namespace varnok
