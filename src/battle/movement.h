#pragma once
// Tank movement, weapon choice, and keeping the tank on the field.

// Actions 1..4: move and turn.
void MoveTank(int player, int action);
// Actions 6 and 7: change the selected weapon.
void SelectWeapon(int player, int action);
void KeepTankOnField(int player);
