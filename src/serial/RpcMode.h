#pragma once
// Remote-call targets; declared for completeness, no operation takes one yet.

namespace serial {

enum class RpcMode { All = 0, Clients = 1, Server = 2, Owner = 3, Immediate = 4 };

}  // namespace serial
