/*
 * Shows a compiled Qt Help file in a window of its own, and first checks whether that file can be
 * shown at all. CanOpenHelpFile runs its conditions in a fixed order and stops at the first one
 * that fails, with a German cause; HelpFileOpenMessage turns that cause into a full sentence.
 * THelpWindow creates its engine only after that check passes. It then builds the buttons, the
 * contents, index and search tabs, and a THelpBrowser that loads pages through the same engine
 * pointer. Every kind of navigation ends in QTextBrowser::setSource, and the browser's
 * sourceChanged signal makes SyncContents select the matching contents entry. Without an engine
 * the window is still built, but it shows only a message page.
 */
#include "support/HelpWindow.h"

#include "support/HelpTopics.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHelpContentItem>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace {

// Pages and pictures come straight out of the compiled help file.
class THelpBrowser : public QTextBrowser {
public:
    // Keeps a reference to the window's engine pointer rather than a copy, so each page load uses
    // the value FEngine has at that moment, including nullptr.
    THelpBrowser(QHelpEngine*& engine, QWidget* parent) : QTextBrowser(parent), FEngine(engine) {}

    // Serves qthelp: addresses from the engine's file data. HTML and style sheets come back as
    // UTF-8 decoded text, and other resources such as images come back as raw bytes. A missing
    // engine or an empty entry returns an empty QVariant, which the browser treats as not found.
    // Every other scheme goes to the stock loader.
    QVariant loadResource(int type, const QUrl& name) override {
        if (name.scheme() == QLatin1String("qthelp")) {
            if (!FEngine) return QVariant();
            const QByteArray data = FEngine->fileData(name);
            if (data.isEmpty()) return QVariant();
            if (type == QTextDocument::HtmlResource || type == QTextDocument::StyleSheetResource)
                return QString::fromUtf8(data);
            return data;
        }
        return QTextBrowser::loadResource(type, name);
    }

private:
    // Aliases THelpWindow::FEngine, so it has to stay bound to a pointer that lives at least as
    // long as the browser.
    QHelpEngine*& FEngine;
};

// Takes the text between the first <title> and </title>, matched lazily, in any case and across
// lines, and turns its tags and entities into trimmed plain text. For example, "<TITLE>\n Tipps
// &amp; Tricks </TITLE>" gives "Tipps & Tricks". A page without a title gives an empty string,
// which RunSearch replaces with the file name.
QString PageTitle(const QByteArray& html) {
    static const QRegularExpression title(QStringLiteral("<title>(.*?)</title>"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    const auto match = title.match(QString::fromUtf8(html));
    return match.hasMatch() ? QTextDocumentFragment::fromHtml(match.captured(1)).toPlainText().trimmed()
                            : QString();
}

} // namespace

// Replaces only the last suffix, in the same directory, because completeBaseName keeps everything
// before the final dot: "/opt/x/Hilfe.de.qch" gives "/opt/x/Hilfe.de.qhc".
QString HelpCollectionFile(const QString& helpFile) {
    const QFileInfo info(helpFile);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".qhc"));
}

// The checks run in order and stop at the first failure, so cause names one reason only. It is
// cleared first, so a success leaves it empty. The collection is opened read-only, so checking
// never writes to it.
bool CanOpenHelpFile(const QString& helpFile, QString& cause) {
    cause.clear();
    const QString collection = HelpCollectionFile(helpFile);
    if (!QFileInfo(helpFile).isFile()) {
        cause = QStringLiteral("die Datei fehlt");
        return false;
    }
    if (!QFileInfo(collection).isFile()) {
        cause = QStringLiteral("die zugehörige Sammlungsdatei %1 fehlt").arg(collection);
        return false;
    }
    // Reads the namespace stored inside the help file itself; an empty result is taken to mean the
    // file is not a readable Qt Help file.
    const QString ns = QHelpEngineCore::namespaceName(helpFile);
    if (ns.isEmpty()) {
        cause = QStringLiteral("sie ist keine lesbare Qt-Hilfedatei");
        return false;
    }
    QHelpEngineCore engine(collection);
    engine.setReadOnly(true);
    if (!engine.setupData()) {
        cause = QStringLiteral("die Sammlungsdatei %1 lässt sich nicht lesen (%2)")
                    .arg(collection, engine.error());
        return false;
    }
    if (!engine.registeredDocumentations().contains(ns)) {
        cause = QStringLiteral("sie ist in der Sammlungsdatei %1 nicht eingetragen").arg(collection);
        return false;
    }
    // The collection names the help file it was built with; it must be this one.
    const QString registered = engine.documentationFileName(ns);
    // Compared by canonical path, so a relative path or a symlink that reaches the same file
    // counts as equal. A registered path that no longer exists yields an empty canonical path, and
    // that never equals the existing help file's path.
    if (QFileInfo(registered).canonicalFilePath() != QFileInfo(helpFile).canonicalFilePath()) {
        cause = QStringLiteral("die Sammlungsdatei %1 verweist auf eine andere Datei (%2)")
                    .arg(collection, registered);
        return false;
    }
    // Checked last, so a well-formed, registered help file of another program still fails here,
    // and its namespace appears in the cause.
    if (ns != QLatin1String(HelpNamespace)) {
        cause = QStringLiteral("sie enthält nicht die Hilfe dieses Programms (%1)").arg(ns);
        return false;
    }
    return true;
}

// Gives, for example, "Die Hilfe-Datei a.qch kann nicht geöffnet werden: die Datei fehlt." The
// cause starts in lower case because it ends this sentence.
QString HelpFileOpenMessage(const QString& helpFile, const QString& cause) {
    return QStringLiteral("Die Hilfe-Datei %1 kann nicht geöffnet werden: %2.").arg(helpFile, cause);
}

// WA_DeleteOnClose means closing the window deletes it. The engine is created only after
// CanOpenHelpFile passes. If setupData still fails, the engine's error replaces the cause and
// FEngine goes back to nullptr; IsOpen and most methods here test for that.
THelpWindow::THelpWindow(const QString& helpFile, QWidget* parent) : QWidget(parent), FHelpFile(helpFile) {
    setObjectName(QStringLiteral("frmHilfe"));
    setWindowFlag(Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Hilfe – ") + QGuiApplication::applicationDisplayName());
    resize(980, 720);

    QString cause;
    if (CanOpenHelpFile(helpFile, cause)) {
        // Parented to the window, so Qt deletes it along with the window. The explicit delete
        // below covers the failed-setup case, where the engine is dropped at once.
        FEngine = new QHelpEngine(HelpCollectionFile(helpFile), this);
        FEngine->setReadOnly(true);
        if (!FEngine->setupData()) {
            cause = FEngine->error();
            delete FEngine;
            FEngine = nullptr;
        }
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* bar = new QHBoxLayout;
    // Each button is parented to the window and appended to bar in call order, so the order of the
    // three calls below is the order on screen.
    const auto button = [this, bar](const char* name, const QString& caption, const QString& tip) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(caption);
        b->setToolTip(tip);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        bar->addWidget(b);
        return b;
    };
    FBack = button("btnZurueck", QStringLiteral("◀ Zurück"), QStringLiteral("Zur vorigen Seite"));
    FForward = button("btnVor", QStringLiteral("Vor ▶"), QStringLiteral("Zur nächsten Seite"));
    FHome = button("btnInhalt", QStringLiteral("Inhalt"), QStringLiteral("Zum Inhaltsverzeichnis"));
    // The stretch keeps the buttons packed at the left edge.
    bar->addStretch(1);
    layout->addLayout(bar);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    FTabs = new QTabWidget(splitter);
    FTabs->setObjectName(QStringLiteral("tabNavigation"));
    if (FEngine) {
        QHelpContentWidget* contents = FEngine->contentWidget();
        contents->setObjectName(QStringLiteral("tvInhalt"));
        contents->setHeaderHidden(true);
        FTabs->addTab(contents, QStringLiteral("Inhalt"));
        // A clicked contents entry goes through ShowUrl like every other way of navigating.
        connect(contents, &QHelpContentWidget::linkActivated, this, &THelpWindow::ShowUrl);
        // contentsCreated arrives once the model is filled, which can be after a page is already
        // on display. Expanding the tree then and syncing again selects that page's entry.
        connect(FEngine->contentModel(), &QHelpContentModel::contentsCreated, this, [this, contents] {
            contents->expandAll();
            SyncContents(CurrentUrl());
        });
    }
    // The index tab exists only with an engine. The search tab below is built in every case, and
    // Search returns nothing without an engine.
    if (FEngine) BuildIndexPage();
    auto* searchPage = new QWidget;
    auto* searchLayout = new QVBoxLayout(searchPage);
    searchLayout->setContentsMargins(2, 2, 2, 2);
    FSearchField = new QLineEdit(searchPage);
    FSearchField->setObjectName(QStringLiteral("edSuche"));
    FSearchField->setPlaceholderText(QStringLiteral("Suchbegriff, dann Eingabe"));
    FSearchField->setClearButtonEnabled(true);
    FSearchResults = new QListWidget(searchPage);
    FSearchResults->setObjectName(QStringLiteral("lbTreffer"));
    searchLayout->addWidget(new QLabel(QStringLiteral("Wörter suchen:"), searchPage));
    searchLayout->addWidget(FSearchField);
    searchLayout->addWidget(FSearchResults, 1);
    FTabs->addTab(searchPage, QStringLiteral("Suche"));
    connect(FSearchField, &QLineEdit::returnPressed, this, &THelpWindow::RunSearch);
    // Shows the hit's page, then jumps to the first occurrence of the query's first word only,
    // even for a query of several words. The "nothing found" line has no flags, so it cannot be
    // activated.
    connect(FSearchResults, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        ShowUrl(item->data(Qt::UserRole).toUrl());
        const QStringList words = FSearchField->text().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (!words.isEmpty()) FBrowser->find(words.first());
    });

    // Created after the tabs, since the tabs' signals only connect to methods. setOpenLinks(true)
    // makes clicked links go through setSource and therefore through loadResource.
    FBrowser = new THelpBrowser(FEngine, splitter);
    FBrowser->setObjectName(QStringLiteral("tbSeite"));
    FBrowser->setOpenLinks(true);
    // Adding the tabs again makes them the first pane. The browser becomes the second pane, and
    // stretch factor 1 gives it all the extra width; 250 plus 730 matches the 980 width set above.
    splitter->addWidget(FTabs);
    splitter->addWidget(FBrowser);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({250, 730});
    layout->addWidget(splitter, 1);

    // The buttons stay disabled until the browser reports history through backwardAvailable and
    // forwardAvailable.
    FBack->setEnabled(false);
    FForward->setEnabled(false);
    connect(FBack, &QToolButton::clicked, FBrowser, &QTextBrowser::backward);
    connect(FForward, &QToolButton::clicked, FBrowser, &QTextBrowser::forward);
    // Home goes through ShowTopic, so a help file without a contents page gets the "not found"
    // note instead of a blank page.
    connect(FHome, &QToolButton::clicked, this, [this] { ShowTopic(HelpContextContents); });
    connect(FBrowser, &QTextBrowser::backwardAvailable, FBack, &QToolButton::setEnabled);
    connect(FBrowser, &QTextBrowser::forwardAvailable, FForward, &QToolButton::setEnabled);
    // The browser tells the new address before source() returns it.
    connect(FBrowser, &QTextBrowser::sourceChanged, this, &THelpWindow::SyncContents);

    // Shown last, once the browser exists. The cause is either the first failed check or the
    // engine's setup error.
    if (!FEngine)
        ShowMessagePage(QStringLiteral("Hilfe nicht verfügbar"), HelpFileOpenMessage(helpFile, cause));
}

THelpWindow::~THelpWindow() = default;

// Maps the number through HelpTopicUrl and checks that the engine really holds that file before
// navigating. An unknown or unmapped number therefore shows a message page instead of an empty
// one. Without an engine it does nothing, which leaves the open-failure message on screen.
void THelpWindow::ShowTopic(int context) {
    if (!FEngine) return;
    const QUrl url = HelpTopicUrl(context);
    if (url.isEmpty() || FEngine->fileData(url).isEmpty()) {
        ShowMessagePage(QStringLiteral("Thema nicht gefunden"),
                        QStringLiteral("Zum Hilfethema %1 gibt es in der Hilfe-Datei %2 keine Seite.")
                            .arg(context)
                            .arg(FHelpFile));
        return;
    }
    ShowUrl(url);
}

void THelpWindow::ShowUrl(const QUrl& url) {
    // An empty address, such as one from an index link without a url, is dropped.
    if (!FEngine || url.isEmpty()) return;
    FBrowser->setSource(url);
}

QUrl THelpWindow::CurrentUrl() const {
    return FBrowser->source();
}

QString THelpWindow::PageText() const {
    return FBrowser->toPlainText();
}

// The words of the help file's index; typing narrows the list, a double
// click or Enter shows the page (the first one where a word has several).
void THelpWindow::BuildIndexPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    FIndexField = new QLineEdit(page);
    FIndexField->setObjectName(QStringLiteral("edIndex"));
    FIndexField->setPlaceholderText(QStringLiteral("Stichwort eintippen"));
    FIndexField->setClearButtonEnabled(true);
    QHelpIndexWidget* index = FEngine->indexWidget();
    index->setObjectName(QStringLiteral("lbIndex"));
    layout->addWidget(new QLabel(QStringLiteral("Stichwort:"), page));
    layout->addWidget(FIndexField);
    layout->addWidget(index, 1);
    FTabs->addTab(page, QStringLiteral("Index"));
    // Typing filters the index list live. Enter activates the current entry, which emits
    // documentActivated for one page or documentsActivated for several.
    connect(FIndexField, &QLineEdit::textChanged, index,
            [index](const QString& text) { index->filterIndices(text); });
    connect(FIndexField, &QLineEdit::returnPressed, index, &QHelpIndexWidget::activateCurrentItem);
    connect(index, &QHelpIndexWidget::documentActivated, this,
            [this](const QHelpLink& link, const QString&) { ShowUrl(link.url); });
    connect(index, &QHelpIndexWidget::documentsActivated, this,
            [this](const QList<QHelpLink>& links, const QString&) {
                // Where a keyword names several pages, the first one is shown and no choice is
                // offered.
                if (!links.isEmpty()) ShowUrl(links.first().url);
            });
}

// Both parts are HTML-escaped, so paths and causes that contain < or & show literally instead of
// being parsed as markup.
void THelpWindow::ShowMessagePage(const QString& title, const QString& text) {
    FBrowser->setHtml(
        QStringLiteral("<h2>%1</h2><p>%2</p>").arg(title.toHtmlEscaped(), text.toHtmlEscaped()));
}

// Walks the whole contents tree depth-first. section takes the first entry whose address equals
// url, fragment included, and page takes the first entry that matches without the fragment. A
// section match ends the walk, because every loop level tests section.isValid(). For example, with
// url a.html#b, an entry a.html#b wins over an earlier a.html; with a.html#z and no such entry,
// a.html is selected. No match leaves the current selection unchanged.
void THelpWindow::SyncContents(const QUrl& url) {
    if (!FEngine) return;
    // The entry of the page itself, or of the section the address names.
    QHelpContentModel* model = FEngine->contentModel();
    QModelIndex page;
    QModelIndex section;
    // A std::function so that the lambda can call itself recursively. It captures by reference the
    // locals it fills.
    const std::function<void(const QModelIndex&)> visit = [&](const QModelIndex& parent) {
        for (int row = 0; row < model->rowCount(parent) && !section.isValid(); ++row) {
            const QModelIndex index = model->index(row, 0, parent);
            if (const QHelpContentItem* item = model->contentItemAt(index)) {
                if (item->url() == url) section = index;
                if (!page.isValid() &&
                    item->url().adjusted(QUrl::RemoveFragment) == url.adjusted(QUrl::RemoveFragment))
                    page = index;
            }
            visit(index);
        }
    };
    visit(QModelIndex());
    const QModelIndex found = section.isValid() ? section : page;
    if (found.isValid()) FEngine->contentWidget()->setCurrentIndex(found);
}

// Reads every HTML file of HelpNamespace, converts it to plain text, and keeps the pages that
// contain every query word as a case-insensitive substring. For example, "druck vorschau" matches
// a page that says "Druckvorschau". Splitting on single spaces with empty parts dropped makes runs
// of spaces harmless. An empty query or a missing engine returns an empty list. The pairs are
// sorted by title, then by address.
std::vector<std::pair<QString, QUrl>> THelpWindow::Search(const QString& query) const {
    std::vector<std::pair<QString, QUrl>> found;
    const QStringList words = query.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (!FEngine || words.isEmpty()) return found;
    for (const QUrl& url : FEngine->files(QLatin1String(HelpNamespace), QString(), QStringLiteral("html"))) {
        const QByteArray html = FEngine->fileData(url);
        const QString text = QTextDocumentFragment::fromHtml(QString::fromUtf8(html)).toPlainText();
        const bool all = std::all_of(words.begin(), words.end(), [&text](const QString& word) {
            return text.contains(word, Qt::CaseInsensitive);
        });
        if (all) found.emplace_back(PageTitle(html), url);
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Rebuilds the list on every search, and a hit without a title shows its file name. When nothing
// is found, a single line without flags says so; it carries no address, so activating it leads
// nowhere.
void THelpWindow::RunSearch() {
    FSearchResults->clear();
    const auto found = Search(FSearchField->text());
    for (const auto& [title, url] : found) {
        auto* item = new QListWidgetItem(title.isEmpty() ? url.fileName() : title, FSearchResults);
        item->setData(Qt::UserRole, url);
    }
    if (found.empty()) {
        auto* item = new QListWidgetItem(QStringLiteral("Keine Seite enthält alle Wörter."), FSearchResults);
        item->setFlags(Qt::NoItemFlags);
    }
}
