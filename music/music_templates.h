#pragma once
// The music stage's templates and loaders:
//   "Prefabs/Music/Character"    a performer: body sprite, audio source, animator, a collider for
//                                presses, Character, and its tip menu (mute, solo, give back) as the
//                                first child, above the head
//   "Prefabs/Music/Celebration"  the special combo's burst of light and jingle (StageCelebration)
// and Resources::Load<MusicObjectDataSO>.
namespace capy {

inline constexpr const char* kCharacterTemplate = "Prefabs/Music/Character";
inline constexpr const char* kCelebrationTemplate = "Prefabs/Music/Celebration";
// The tag of the template's performers, the drop target the stage's items look for.
inline constexpr const char* kPerformerTag = "Performer";
// World units of a performer picture (256 pixels at 100 a unit).
inline constexpr float kPerformerSize = 2.56f;

// Registers the templates and the set loader (idempotent).
void RegisterMusicTemplates();

}  // namespace capy
