#pragma once

// What the sharing library puts in place at start-up for the libraries below it: the share
// service (toolkit/ShareService.h) that the share keys and the screens below sharing reach it by.
// Called once from main(); a test that needs it calls it too and removes the service afterwards.
namespace share {
void installServices();
}
