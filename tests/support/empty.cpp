// Keeps the test support library non-empty before any shared helper exists.
namespace kv::test {
void support_library_anchor() {}
}  // namespace kv::test
