// Keeps the game library non-empty while its folders fill up.
namespace buzzkin {
const char* gameVersion() { return "1.0.0"; }
}  // namespace buzzkin
