#pragma once

#include "picture/picture_file.h"
#include "picture/picture_image.h"
#include "render/picture_maker.h"

#include <QGuiApplication>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace varnok {

// The renderer's picture drawn with Qt: the picture image, its file, and
// Qt's application when the program has none yet (offscreen, unless
// QT_QPA_PLATFORM says otherwise).
class QtPictureMaker final : public PictureMaker {
public:
    // Makes the application, for a program that needs more than a
    // QGuiApplication (the figures' widgets); argc and argv outlive it.
    using ApplicationMaker = std::function<std::unique_ptr<QGuiApplication>(int& argc, char** argv)>;

    explicit QtPictureMaker(ApplicationMaker makeApplication = {});
    ~QtPictureMaker() override;

    void LoadAhead() override;
    void StartApplication() override;
    void Open(const std::string& path, const EngineSettings& settings, const NumberText& numbers, int width, int height) override;
    void Compose(const Model& model) override;
    [[nodiscard]] bool Encode(std::string& error) override;
    void Write(std::ostream& out) const override;

private:
    ApplicationMaker makeApplication_;
    char programName_[14] = "varnok-render";
    int argc_ = 1;
    char* argv_[2] = {programName_, nullptr};
    // Declared before the picture, which must go first.
    std::unique_ptr<QGuiApplication> application_;
    PictureFormat format_ = PictureFormat::Bmp;
    std::optional<PictureImage> picture_;
    PictureFile file_;
};

// The linked Qt picture's maker, as a PictureMakerSource.
std::unique_ptr<PictureMaker> MakeQtPictureMaker(std::string& error);

} // namespace varnok
