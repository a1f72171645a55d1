/*
 * Gives each object tag a single spelling that code reaches through a function instead of a
 * repeated literal. Every accessor keeps its string in a function-local static, which is built on
 * the first call, initialised once even if several threads arrive together, and returned by
 * reference without a copy. Building on first use also lets static initialisers in other source
 * files call these functions, although the construction order between such files is not fixed.
 */
#pragma once
#include <string>

namespace app_system {

// The object tags. Each value equals its name; contact tests compare them exactly.
class Tags {
public:
    // Deleted because the class is only a scope for static functions.
    Tags() = delete;

    static const std::string& Untagged() {
        static const std::string value = "Untagged";
        return value;
    }
    static const std::string& Respawn() {
        static const std::string value = "Respawn";
        return value;
    }
    static const std::string& Finish() {
        static const std::string value = "Finish";
        return value;
    }
    static const std::string& EditorOnly() {
        static const std::string value = "EditorOnly";
        return value;
    }
    static const std::string& MainCamera() {
        static const std::string value = "MainCamera";
        return value;
    }
    static const std::string& Player() {
        static const std::string value = "Player";
        return value;
    }
    static const std::string& GameController() {
        static const std::string value = "GameController";
        return value;
    }
    // The one tag that starts with a lower-case letter; since comparison is exact, "Soldier" would
    // not match it.
    static const std::string& soldier() {
        static const std::string value = "soldier";
        return value;
    }
    static const std::string& Obstacle() {
        static const std::string value = "Obstacle";
        return value;
    }
    static const std::string& Stage() {
        static const std::string value = "Stage";
        return value;
    }
    static const std::string& Goal() {
        static const std::string value = "Goal";
        return value;
    }
    static const std::string& Coin() {
        static const std::string value = "Coin";
        return value;
    }
    // Separate from Goal: an exact test for either tag does not match the other.
    static const std::string& BonusGoal() {
        static const std::string value = "BonusGoal";
        return value;
    }
    static const std::string& Water() {
        static const std::string value = "Water";
        return value;
    }
    static const std::string& Route() {
        static const std::string value = "Route";
        return value;
    }
    static const std::string& AttackItem() {
        static const std::string value = "AttackItem";
        return value;
    }
    static const std::string& Character() {
        static const std::string value = "Character";
        return value;
    }
    static const std::string& Wall() {
        static const std::string value = "Wall";
        return value;
    }
};

}  // namespace app_system
