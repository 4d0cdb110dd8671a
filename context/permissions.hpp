#pragma once
// Placeholder contract; the bridge room replaces this file with the real tables and gate.
namespace moorhaven {
struct PermissionTables {};
}  // namespace moorhaven
