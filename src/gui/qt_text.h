// Conversions between the core's UTF-8 std::string and QString.
#pragma once

#include <QString>
#include <filesystem>
#include <string>

namespace kw::gui {

inline QString qs(const std::string& s) { return QString::fromStdString(s); }
inline std::string ss(const QString& s) { return s.toStdString(); }
inline QString qs(const std::filesystem::path& p) {
    const auto u8 = p.u8string();
    return QString::fromUtf8(reinterpret_cast<const char*>(u8.data()), qsizetype(u8.size()));
}

} // namespace kw::gui
