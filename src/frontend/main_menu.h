#pragma once
// The front end's controller: main menu, options and about screens over the
// star field. It starts every match and never returns.

[[noreturn]] void RunMenu();
