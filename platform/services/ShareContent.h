#pragma once

namespace services {

// The kinds of content the sharing kit hands to its sharers.
enum class ShareContent { URL, Image, Text, File };

} // namespace services
