// Read before every source of the web build (-include). The C++ library of Debian's emscripten
// (libc++ 14) has std::from_chars and std::to_chars for integers only, and its C library has no
// renameat2. What the engine uses of them is supplied here, with the standard's meaning:
//   from_chars(first, last, double& / float&)  a decimal in the general format ("-1.5e3",
//                                              "inf", "nan"), no leading space or '+', the
//                                              nearest value, out of range reported as such;
//   to_chars(first, last, float)               the shortest decimal that reads back as the
//                                              float;
//   renameat2(..., RENAME_NOREPLACE)           a rename that fails with EEXIST when the target
//                                              exists (the module's file system is one thread's).
#pragma once

#ifdef __cplusplus
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

// Only for the library that lacks them (libc++ before 16 numbered its versions with five digits).
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 16000

namespace fk_web_compat {

// The length of the longest prefix of [first, last) that is a number in the general format.
inline std::size_t numberPrefix(const char* first, const char* last) {
  const char* p = first;
  if (p < last && *p == '-') ++p;
  auto word = [&](const char* w) {
    const std::size_t n = std::strlen(w);
    if (static_cast<std::size_t>(last - p) < n) return false;
    for (std::size_t i = 0; i < n; ++i) {
      if ((p[i] | 0x20) != w[i]) return false;
    }
    return true;
  };
  if (word("infinity")) return static_cast<std::size_t>(p + 8 - first);
  if (word("inf")) return static_cast<std::size_t>(p + 3 - first);
  if (word("nan")) return static_cast<std::size_t>(p + 3 - first);
  const char* digitsStart = p;
  while (p < last && *p >= '0' && *p <= '9') ++p;
  bool any = p > digitsStart;
  if (p < last && *p == '.') {
    const char* frac = ++p;
    while (p < last && *p >= '0' && *p <= '9') ++p;
    any = any || p > frac;
    if (!any) return 0;
  }
  if (!any) return 0;
  if (p < last && (*p == 'e' || *p == 'E')) {
    const char* e = p + 1;
    if (e < last && (*e == '+' || *e == '-')) ++e;
    const char* expDigits = e;
    while (e < last && *e >= '0' && *e <= '9') ++e;
    if (e > expDigits) p = e;
  }
  return static_cast<std::size_t>(p - first);
}

template <class T>
std::from_chars_result parseFloating(const char* first, const char* last, T& value) {
  const std::size_t n = numberPrefix(first, last);
  if (n == 0) return {first, std::errc::invalid_argument};
  const std::string text(first, n);
  errno = 0;
  char* end = nullptr;
  const T v = sizeof(T) == sizeof(float) ? static_cast<T>(std::strtof(text.c_str(), &end))
                                         : static_cast<T>(std::strtod(text.c_str(), &end));
  if (errno == ERANGE && (std::isinf(v) || v == 0))
    return {first + n, std::errc::result_out_of_range};
  value = v;
  return {first + n, std::errc()};
}

}  // namespace fk_web_compat

namespace std {
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
  return fk_web_compat::parseFloating(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format = chars_format::general) {
  return fk_web_compat::parseFloating(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, float value) {
  char buf[64];
  int n = 0;
  for (int precision = 1; precision <= 9; ++precision) {
    n = std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(value));
    if (!std::isfinite(value) || std::strtof(buf, nullptr) == value) break;
  }
  if (n <= 0 || n > last - first) return {last, errc::value_too_large};
  std::memcpy(first, buf, static_cast<std::size_t>(n));
  return {first + n, errc()};
}
}  // namespace std
#endif

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE 1
inline int renameat2(int olddirfd, const char* oldpath, int newdirfd, const char* newpath,
                     unsigned int flags) {
  if (flags & RENAME_NOREPLACE) {
    struct stat st;
    if (::fstatat(newdirfd, newpath, &st, AT_SYMLINK_NOFOLLOW) == 0) {
      errno = EEXIST;
      return -1;
    }
  }
  return ::renameat(olddirfd, oldpath, newdirfd, newpath);
}
#endif

#endif
