#pragma once

// A limit on the size of the files this process writes, for a scope: a stand-in
// for a full disk or a quota. Test thread, while no other thread writes files.

#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>

namespace farrow::test
{

/** Lowers the file-size limit to bytes, with SIGXFSZ ignored so that a write past
    it fails ("File too large") instead of ending the process; puts both back. */
class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit (rlim_t bytes)
    {
        ::getrlimit (RLIMIT_FSIZE, &previous);
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        auto limit = previous;
        limit.rlim_cur = bytes;
        EXPECT_EQ (::setrlimit (RLIMIT_FSIZE, &limit), 0);
    }

    ~ScopedFileSizeLimit()
    {
        ::setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, previousHandler);
    }

    ScopedFileSizeLimit (const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator= (const ScopedFileSizeLimit&) = delete;

private:
    struct rlimit previous
    {
    };
    void (*previousHandler) (int) = nullptr;
};

} // namespace farrow::test
