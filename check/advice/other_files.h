// Settings written into the wrong file: a key of another mod's key=value file, a social
// binding in a key=value file, a binding for a control the package does not know.
#pragma once

#include <string>
#include <vector>

namespace check {

// "mod_enemy's file vornik.mod.enemy.cfg" when `key` is a key of a key=value file of
// another mod than `own_mod` ("vornik.mod.social"); empty otherwise.
std::string FileOfKey(const std::string& key, const std::string& own_mod);

// For an unknown key of `own_mod`'s key=value file: where the line belongs (another mod's key,
// or a link, which makes it a social binding), for a sentence; empty when it belongs nowhere
// else.
std::string ElsewhereAdvice(const std::string& key, const std::string& value,
                            const std::string& own_mod);

// The one-text file other than `own_mod`'s that `line` reads as, for a sentence: the power
// label (it holds the placeholder) or the clock format (a conversion such as %H); empty when
// neither.
std::string OneTextFileOf(const std::string& line, const std::string& own_mod);

// The social file's name for a sentence: "mod_social's file vornik.mod.social.cfg".
std::string SocialFile();

// The controls of the game the package names (its example bindings and its preview scene).
const std::vector<std::string>& KnownControls();

// True when a binding's name (folded to lower case) is one of them.
bool IsKnownControl(const std::string& folded);

// The known control a binding's name (folded to lower case) most likely means: one a slip
// away, the start of it or it with more after, or its name without "btn" (a button's caption);
// empty when none is near or the name is known.
std::string NearestKnownControl(const std::string& folded);

// "btnHomePage, btnForum and btnDiscord".
std::string KnownControlList();

}  // namespace check
