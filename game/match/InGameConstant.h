#pragma once
#include <cstdint>

#include "engine/core/Enum.h"

namespace game {

// The match-wide constants and vocabulary. Only carries constants; never made as an object.
class InGameConstant {
public:
    InGameConstant() = delete;

    static constexpr float STAGE_WIDTH_X = 5.0f;
    static constexpr float PLAYER_SPEED = 30.0f;
    static constexpr float PLAYER_SPEED_FLY = 60.0f;
    static constexpr float CHARACTER_STOP_DEATH_TIME = 3.0f;
    static constexpr float MINI_MAP_SIZE = 40.0f;

    // The name of a value is the name of the scene to load.
    enum class Scene : std::int32_t { Main = 0, Title = 1, InGame = 2 };

    enum class InGameStatus : std::int32_t {
        Init = 0,
        Top = 1,
        Prepare = 2,
        Play = 3,
        Wait = 4,
        ShotLaser = 5,
        DeathPlayer = 6,
        Success = 7,
        Failed = 8,
        Result = 9,
        Finish = 10,
        None = 999,  // not a model status: the UI's "no result shown yet"
    };

    // What a character's body reports to its controller.
    enum class HitEvent : std::int32_t { None = 0, Way = 1, Coin = 2, AttackItem = 3, Goal = 4, BonusGoal = 5 };

    // The in-game UI's button codes.
    enum class ButtonType : std::int32_t { None = 0, Start = 1, Setting = 2, Retry = 3, NextGame = 4 };

    enum class SettingButtonType : std::int32_t {
        None = 0,
        Bgm = 1,
        Se = 2,
        Contact = 3,
        TermsOfService = 4,
        PrivacyPolicy = 5,
    };
};

}  // namespace game

// Declared so that scene data and tables can name the members.
template <>
struct engine::EnumTable<game::InGameConstant::Scene> {
    using E = game::InGameConstant::Scene;
    static constexpr EnumEntry<E> entries[] = {{"Main", E::Main}, {"Title", E::Title}, {"InGame", E::InGame}};
};

template <>
struct engine::EnumTable<game::InGameConstant::InGameStatus> {
    using E = game::InGameConstant::InGameStatus;
    static constexpr EnumEntry<E> entries[] = {
        {"Init", E::Init},           {"Top", E::Top},         {"Prepare", E::Prepare},
        {"Play", E::Play},           {"Wait", E::Wait},       {"ShotLaser", E::ShotLaser},
        {"DeathPlayer", E::DeathPlayer}, {"Success", E::Success}, {"Failed", E::Failed},
        {"Result", E::Result},       {"Finish", E::Finish},   {"None", E::None},
    };
};

template <>
struct engine::EnumTable<game::InGameConstant::HitEvent> {
    using E = game::InGameConstant::HitEvent;
    static constexpr EnumEntry<E> entries[] = {
        {"None", E::None}, {"Way", E::Way},   {"Coin", E::Coin}, {"AttackItem", E::AttackItem},
        {"Goal", E::Goal}, {"BonusGoal", E::BonusGoal},
    };
};

template <>
struct engine::EnumTable<game::InGameConstant::ButtonType> {
    using E = game::InGameConstant::ButtonType;
    static constexpr EnumEntry<E> entries[] = {
        {"None", E::None},   {"Start", E::Start},       {"Setting", E::Setting},
        {"Retry", E::Retry}, {"NextGame", E::NextGame},
    };
};

template <>
struct engine::EnumTable<game::InGameConstant::SettingButtonType> {
    using E = game::InGameConstant::SettingButtonType;
    static constexpr EnumEntry<E> entries[] = {
        {"None", E::None},       {"Bgm", E::Bgm},
        {"Se", E::Se},           {"Contact", E::Contact},
        {"TermsOfService", E::TermsOfService}, {"PrivacyPolicy", E::PrivacyPolicy},
    };
};
