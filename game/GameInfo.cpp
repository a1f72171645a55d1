// Keeps the game library non-empty while its subsystems arrive.
namespace game {
const char* GameName() { return "Splat Dash"; }
}  // namespace game
