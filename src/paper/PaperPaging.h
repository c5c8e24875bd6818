#pragma once

// The paging rule of the newspapers' refresh lists (a paper's articles, an article's comments):
// pages from 1 kept on the footer, a pull-down asks page 1 and replaces the rows, a load-more asks
// the footer's page + 1 and appends. These helpers end a load on the list the same way for each.
class QMXRefreshTableView;

namespace paperpaging {

// A page came with or without rows. With rows: a refresh ends the header and goes back to page 1,
// a load-more ends the footer and counts its page, the list shows; answers true when the screen
// must drop its rows before appending (a refresh). Without rows both edges end. Either way the
// loading flags are cleared.
bool endPage(QMXRefreshTableView *list, bool hasRows);
// A page failed: both edges end, the flags are cleared, the rows stay.
void endFailure(QMXRefreshTableView *list);
// An edge fired: marks it loading; answers whether the screen should ask now (not while another
// request is out, whose reply ends the edge) and sets the pending direction.
bool headerTriggered(QMXRefreshTableView *list, bool requestOpen);
bool footerTriggered(QMXRefreshTableView *list, bool requestOpen);

} // namespace paperpaging
