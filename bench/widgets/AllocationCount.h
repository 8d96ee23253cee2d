#pragma once
// Heap allocations made through operator new so far in this program (the
// benchmark program replaces the global operator new to count them).

namespace benchalloc {
long count();
}  // namespace benchalloc
