/*
 * Holds the key in a function-local static, so Get and Set work even during static initialisation.
 */
#include "game/storage/StorageSecretKey.h"

namespace app_system {
namespace {
std::string& Current() {
    static std::string key(StorageSecretKey::kDefault);
    return key;
}
}  // namespace

const std::string& StorageSecretKey::Get() { return Current(); }

void StorageSecretKey::Set(std::string key) { Current() = std::move(key); }

}  // namespace app_system
