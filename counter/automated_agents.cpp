// The table of crawlers and link-preview fetchers whose requests a counter built with
// KORVELIN_COUNT_PEOPLE_ONLY redirects without logging a hit. To change it, edit the
// table and rebuild the programs.
//
// Each entry is found anywhere in the first kAgentPrefix bytes of the User-Agent header,
// in any case; entries are written in lower case. An entry must never match a person's
// browser: a bare "bot" would match phones such as the Cubot, and "duckduckgo"
// DuckDuckGo's own browser, so crawlers are named precisely.
#include "counter/automated_agents.h"

#include <cstring>
#include <string_view>

namespace {

constexpr std::string_view kAutomatedAgents[] = {
    // Search engines' crawlers
    "googlebot",                // Google Search (and Googlebot-Image, -News, -Video)
    "googleother",              // Google's crawls for its other products
    "google-inspectiontool",    // Google Search Console's URL inspection
    "adsbot-google",            // Google Ads landing-page checks
    "mediapartners-google",     // Google AdSense
    "storebot-google",          // Google Shopping
    "feedfetcher-google",       // Google's feed reader
    "bingbot",                  // Microsoft Bing
    "bingpreview",              // Bing's page snapshots
    "adidxbot",                 // Microsoft Advertising landing-page checks
    "msnbot",                   // Bing's older crawler
    "yandex.com/bots",          // Yandex's crawlers (YandexBot, YandexMobileBot...), each names this page
    "baiduspider",              // Baidu
    "duckduckbot",              // DuckDuckGo
    "duckassistbot",            // DuckDuckGo's answers
    "applebot",                 // Apple Siri and Spotlight suggestions
    "yahoo! slurp",             // Yahoo
    "mail.ru_bot",              // Mail.ru search
    "petalbot",                 // Huawei Petal Search
    "seznambot",                // Seznam.cz
    "sogou web spider",         // Sogou
    // Other crawlers: search-optimisation tools and language-model builders
    "ahrefsbot",                // Ahrefs
    "semrushbot",               // Semrush
    "mj12bot",                  // Majestic
    "gptbot",                   // OpenAI's crawler
    "oai-searchbot",            // OpenAI's search
    "claudebot",                // Anthropic's crawler
    "perplexitybot",            // Perplexity
    "ccbot",                    // Common Crawl
    "bytespider",               // ByteDance
    "amazonbot",                // Amazon
    // Link previews in chats and social networks
    "facebookexternalhit",      // Facebook, Messenger and Instagram previews; Apple Messages sends it too
    "facebot",                  // Facebook's crawler
    "meta-externalagent",       // Meta's crawler
    "meta-externalfetcher",     // Meta's fetches for its assistant
    "twitterbot",               // X (Twitter) cards
    "linkedinbot",              // LinkedIn
    "slackbot",                 // Slack (Slackbot-LinkExpanding)
    "discordbot",               // Discord
    "telegrambot",              // Telegram
    "whatsapp/",                // WhatsApp ("WhatsApp/2.23.20.0 A")
    "skypeuripreview",          // Skype and Microsoft Teams
    "microsoftpreview",         // Microsoft Teams and Outlook
    "pinterestbot",             // Pinterest's crawler
    "pinterest/0.",             // Pinterest's pin previews (its app says "Pinterest/Android")
    "redditbot",                // Reddit
    "vkshare",                  // VK
    "odklbot",                  // Odnoklassniki
    "mastodon/",                // Mastodon servers, each fetching the link for its own users
    "cardyb",                   // Bluesky's link cards
    "snap url preview",         // Snapchat
    "kakaotalk-scrap",          // KakaoTalk
    "embedly",                  // Embedly, which many sites' embeds go through
    "iframely",                 // Iframely, the same
};

// Crawlers and fetchers name themselves in the first hundred or two bytes; the bound
// keeps a request's cost fixed however long a header a client sends, and the lower-cased
// copy on the stack.
constexpr std::size_t kAgentPrefix = 512;

constexpr bool Matchable(std::string_view entry) {
  if (entry.empty() || entry.size() > kAgentPrefix) return false;
  for (char c : entry)
    if (c >= 'A' && c <= 'Z') return false;
  return true;
}

constexpr bool AllMatchable() {
  for (std::string_view entry : kAutomatedAgents)
    if (!Matchable(entry)) return false;
  return true;
}
static_assert(AllMatchable(), "entries are non-empty, lower case and fit the matched prefix");

}  // namespace

bool AutomatedAgent(const char* user_agent) {
  // ASCII letters only: the table is ASCII, and a Windows-1251 byte stays as it is.
  char lower[kAgentPrefix];
  std::size_t length = 0;
  for (; length < sizeof lower && user_agent[length] != '\0'; ++length) {
    char c = user_agent[length];
    lower[length] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  for (std::string_view agent : kAutomatedAgents)
    if (memmem(lower, length, agent.data(), agent.size()) != nullptr) return true;
  return false;
}
