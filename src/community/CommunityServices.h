#pragma once

// What the community library puts in place at start-up for the libraries below it: the stock
// screen's forum page (StockForumPageFactory). Called once from main(), after the screens are
// registered; a test that needs the page calls it too and removes the factory afterwards.
namespace community {
void installServices();
}
