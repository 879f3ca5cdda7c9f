// Internal to the settings area: marks a change of the host's settings made through its
// interface, for HostSettingsGeneration.
#pragma once

namespace kivohost {

void NoteHostSettingsChanged();

}  // namespace kivohost
