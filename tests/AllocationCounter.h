#pragma once

// Counts heap allocations made on the calling thread while a counter is alive.
// The counting global operator new lives in CountingNew.h, which one .cpp of an
// executable that uses the counter includes (for the engine tests,
// tests/engine/CountingNew.cpp).

namespace farrow::test
{

/** Counts the allocations of this thread from construction on. */
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();

    long count() const;

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;

private:
    long start;
    bool wasCounting;
};

} // namespace farrow::test
