#pragma once

// Registers the stock-pick vote's pictures (stockpick.qrc) once.
void initStockPickResources();
