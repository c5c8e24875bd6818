#pragma once

// What the community library puts in place at start-up for the libraries below it: the stock
// screen's forum page (StockForumPageFactory) and the list of the community favourites screen
// (FavoritesPostListFactory). Called once from main(), after the screens are registered; a test
// that needs them calls it too and removes the factories afterwards.
namespace community {
void installServices();
}
