#pragma once

// Registers the stock PK's drawn pictures with the bundle (once; later calls do nothing).
void initPkResources();
