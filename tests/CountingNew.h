#pragma once

// The global operator new and delete of a test executable, counting the
// allocations of a thread while an AllocationCounter is alive on it. Include this
// from exactly one .cpp per executable.

#include "tests/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace farrow::test
{
namespace
{
    thread_local bool countingHere = false;
    thread_local long allocationsHere = 0;
} // namespace

AllocationCounter::AllocationCounter() : start (allocationsHere), wasCounting (countingHere) { countingHere = true; }

AllocationCounter::~AllocationCounter() { countingHere = wasCounting; }

long AllocationCounter::count() const { return allocationsHere - start; }
} // namespace farrow::test

void* operator new (std::size_t size)
{
    if (farrow::test::countingHere)
        ++farrow::test::allocationsHere;
    if (void* p = std::malloc (size > 0 ? size : 1))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (std::size_t size) { return operator new (size); }

void operator delete (void* p) noexcept { std::free (p); }

void operator delete[] (void* p) noexcept { std::free (p); }

void operator delete (void* p, std::size_t) noexcept { std::free (p); }

void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
