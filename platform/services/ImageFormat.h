#pragma once

namespace services {

enum class ImageFormat { PNG, JPEG };

} // namespace services
