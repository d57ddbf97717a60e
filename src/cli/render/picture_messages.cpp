/*
 * Packs what the picture's process needs into message bodies and unpacks it at the other end. Each
 * writer and its reader must name the same fields in the same order and types, since the values
 * carry no tags. The readers check lengths and counts before they rely on them, and refuse a body
 * with bytes left over. Pixels stay outside ComposeMessage's text, so that they can follow it
 * uncopied or come from a shared file.
 */
#include "render/picture_messages.h"

#include "engine/model.h"
#include "render/message_body.h"
#include "render/shared_bitmap.h"

#include <cstdint>

namespace varnok {

std::string OpenMessage(const PictureOpening& opening)
{
    MessageWriter message;
    message.AddText(opening.Path).Add(opening.Settings).Add(opening.Numbers.DecimalSeparator()).Add(opening.Width).Add(opening.Height);
    return message.Text();
}

bool ReadOpenMessage(std::string_view body, PictureOpening& opening)
{
    MessageReader message(body);
    char separator = '.';
    message.TakeText(opening.Path).Take(opening.Settings).Take(separator).Take(opening.Width).Take(opening.Height);
    opening.Numbers = NumberText(separator);
    return message.Ok() && message.Left() == 0;
}

std::string ComposeMessage(const Model& model)
{
    const PixelBuffer& bitmap = model.Field.ScreenBitmap;
    MessageWriter message;
    // The count goes ahead of the points, because the reader needs it to size its vector before
    // taking their bytes.
    message.Add(model.Settings).Add(model.Profile).Add(static_cast<std::uint64_t>(model.BathymetryPoints.size()));
    message.AddBytes(model.BathymetryPoints.data(), model.BathymetryPoints.size() * sizeof(BathymetryPoint));
    message.Add(model.Params.DecimalSeparator()).Add(model.Run.MaxRange).Add(model.Field.PictureMaxX).Add(model.Field.PictureMaxY);
    message.Add(bitmap.Width()).Add(bitmap.Height());
    return message.Text();
}

std::string_view ComposedPixels(const Model& model)
{
    const PixelBuffer& bitmap = model.Field.ScreenBitmap;
    return bitmap.IsNull() ? std::string_view() : std::string_view(reinterpret_cast<const char*>(bitmap.Bits()), bitmap.SizeInBytes());
}

bool ReadComposeMessage(std::string_view body, int pixelsFile, Model& model)
{
    MessageReader message(body);
    std::uint64_t points = 0;
    message.Take(model.Settings).Take(model.Profile).Take(points);
    // Dividing what is left, instead of multiplying the count, cannot overflow: if a point took 16
    // bytes, 100 left would allow 6. The profile arrives as raw bytes, so its Count is held to the
    // capacity as well.
    if (!message.Ok() || points > message.Left() / sizeof(BathymetryPoint) || model.Profile.Count < 0 || model.Profile.Count > SoundSpeedProfile::kCapacity) {
        return false;
    }
    model.BathymetryPoints.resize(static_cast<std::size_t>(points));
    message.TakeBytes(model.BathymetryPoints.data(), model.BathymetryPoints.size() * sizeof(BathymetryPoint));
    char separator = '.';
    int width = 0;
    int height = 0;
    message.Take(separator).Take(model.Run.MaxRange).Take(model.Field.PictureMaxX).Take(model.Field.PictureMaxY).Take(width).Take(height);
    if (!message.Ok()) {
        return false;
    }
    // Only the separator was sent; the parameters are built anew from it.
    model.Params.CreateParams(separator);
    if (width == 0 && height == 0) {
        model.Field.ScreenBitmap.Release();
        return message.Left() == 0;
    }
    PixelBuffer& bitmap = model.Field.ScreenBitmap;
    // No bytes left although the picture has a size means that the pixels are in the file.
    if (message.Left() == 0 && pixelsFile >= 0) {
        return MapBitmap(pixelsFile, width, height, bitmap);
    }
    // The bitmap is created first because its SizeInBytes is what the remaining bytes must match
    // exactly.
    if (!bitmap.Create(width, height) || message.Left() != bitmap.SizeInBytes()) {
        return false;
    }
    message.TakeBytes(bitmap.Bits(), bitmap.SizeInBytes());
    return message.Ok();
}

} // namespace varnok
