// An ICU converter that closes itself, for everything that asks ICU about code pages.
#pragma once

#include <unicode/ucnv.h>

#include <memory>

namespace kotopal {

struct ConverterCloser {
    void operator()(UConverter *c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

} // namespace kotopal
