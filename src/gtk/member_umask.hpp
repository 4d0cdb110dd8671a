#pragma once
// The program keeps the profile private with a umask of 077 (profile_claim.cpp). Files
// it makes for the member elsewhere, such as downloads, get the modes the member's own
// umask gives them.
#include <sys/types.h>

namespace moorhaven::gtk {

// The umask the program was started with.
mode_t member_umask();

}  // namespace moorhaven::gtk
