#include "paper/Screens.h"

#include "paper/ArticleController.h"
#include "paper/ArticleListInNewspaper.h"
#include "paper/CreateArticles.h"
#include "paper/CreateNewspapers.h"
#include "paper/CreateSecondCategory.h"
#include "paper/FindSubscriberInfo.h"
#include "paper/HisMoreNewspaper.h"
#include "paper/MyNewspaperContext.h"
#include "paper/MyNewspaperIntro.h"
#include "paper/MyNewspaperList.h"
#include "paper/MyNewspaperRevise.h"
#include "paper/MyNewspaperSetting.h"
#include "paper/NPArticleCommentList.h"
#include "paper/NPArticleReviewController.h"
#include "paper/NPFriendSelector.h"
#include "paper/NPBriefIntrodContent.h"
#include "paper/NPCategory.h"
#include "paper/NPPersonalStock.h"
#include "paper/NPSecondaryCategory.h"
#include "paper/NewsstandController.h"
#include "paper/PaperResources.h"
#include "paper/SubscribedNewPaperList.h"
#include "platform/ScreenRegistry.h"

void registerPaperScreens(ui::ScreenRegistry &registry)
{
    initPaperResources();
    // The shelf: the entry of the newspapers from the left menu, the component market and cards.
    registry.add<SubscribedNewPaperList>(QStringLiteral("SubscribedNewPaperList"));
    // A paper's articles: from the shelf, the introduction and server items ("msg_params").
    registry.add<ArticleListInNewspaper>(QStringLiteral("ArticleListInNewspaper"));
    // One article as placed in a paper: from the article lists, chat cards and server items.
    registry.add<ArticleController>(QStringLiteral("ArticleController"));
    // An article's comments: from the article page's comment key and server items.
    registry.add<NPArticleCommentList>(QStringLiteral("NPArticleCommentList"));
    // Forwarding an article into one of the user's own papers: from the article page's forward key.
    registry.add<NPArticleReviewController>(QStringLiteral("NPArticleReviewController"));
    // Picking friends to chat with, readers of an article first; by class name it has no readers.
    registry.add<NPFriendSelector>(QStringLiteral("NPFriendSelector"));
    // The newsstand ("报摊" on the shelf) and a paper's introduction, where a reader subscribes.
    registry.add<NewsstandController>(QStringLiteral("NewsstandController"));
    registry.add<NPBriefIntrodContent>(QStringLiteral("NPBriefIntrodContent"));
    // The newsstand's category menu: a stock's papers, second-level categories, a category's papers.
    registry.add<NPPersonalStock>(QStringLiteral("NPPersonalStock"));
    registry.add<NPCategory>(QStringLiteral("NPCategory"));
    registry.add<NPSecondaryCategory>(QStringLiteral("NPSecondaryCategory"));
    // The owner's other papers (presented over the introduction) and a paper's subscribers.
    registry.add<HisMoreNewspaper>(QStringLiteral("HisMoreNewspaper"));
    registry.add<FindSubscriberInfo>(QStringLiteral("FindSubscriberInfo"));
    // The owner's papers (from the shelf's menu), one paper's articles with its menu, the editor
    // of its order and headline, and its introduction with the revision.
    registry.add<MyNewspaperList>(QStringLiteral("MyNewspaperList"));
    registry.add<MyNewspaperContext>(QStringLiteral("MyNewspaperContext"));
    registry.add<MyNewspaperSetting>(QStringLiteral("MyNewspaperSetting"));
    registry.add<MyNewspaperIntro>(QStringLiteral("MyNewspaperIntro"));
    registry.add<MyNewspaperRevise>(QStringLiteral("MyNewspaperRevise"));
    // Founding a paper (with its second-level category, presented over the form) and writing in it.
    registry.add<CreateNewspapers>(QStringLiteral("CreateNewspapers"));
    registry.add<CreateSecondCategory>(QStringLiteral("CreateSecondCategory"));
    registry.add<CreateArticles>(QStringLiteral("CreateArticles"));
}
