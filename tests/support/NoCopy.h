#pragma once

namespace rq::test {

// A fixture that owns something on disk or in the application: one owner, never copied.
struct NoCopy {
    NoCopy() = default;
    NoCopy(const NoCopy&) = delete;
    NoCopy& operator=(const NoCopy&) = delete;
    ~NoCopy() = default;
};

}  // namespace rq::test
