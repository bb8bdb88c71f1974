/*
 * Maps a language code to its five starter titles by searching a constant table from the top.
 * Other code picks titles by index, so each row must keep the same order: index 1 is the usage
 * title and index 4 the guide title. The returned array is a copy, but its views point at string
 * literals and therefore stay valid for the whole run.
 */
#include "ui/starter/starter_titles.h"

#include <utility>

namespace nivora {

namespace {

// Titles are compared exactly when a project is checked for its usage node, so they are kept
// byte for byte, typographic apostrophes included.
constexpr std::pair<std::string_view, StarterTitles> kTitles[] = {
    {"ja", {"はじめに", "使い方", "アイデア", "今日考える事", "ユーザーガイド"}},
    {"en", {"Welcome", "How to use", "Ideas", "Things to consider today", "User guide"}},
    {"zh-CN", {"欢迎", "使用方法", "想法", "今天要思考的事", "用户指南"}},
    {"zh-TW", {"歡迎", "使用方法", "想法", "今天要思考的事", "使用者指南"}},
    {"ko", {"시작하기", "사용 방법", "아이디어", "오늘 생각할 것", "사용자 가이드"}},
    {"es", {"Bienvenida", "Cómo usar", "Ideas", "Para pensar hoy", "Guía del usuario"}},
    {"fr", {"Bienvenue", "Mode d’emploi", "Idées", "À réfléchir aujourd’hui", "Guide utilisateur"}},
    {"de", {"Willkommen", "Kurzanleitung", "Ideen", "Heute bedenken", "Benutzerhandbuch"}},
    {"it", {"Benvenuto", "Come si usa", "Idee", "Da pensare oggi", "Guida utente"}},
    {"el", {"Καλώς ήρθατε", "Οδηγίες χρήσης", "Ιδέες", "Σκέψεις για σήμερα", "Οδηγός χρήσης"}},
    {"pt", {"Boas-vindas", "Como usar", "Ideias", "Para pensar hoje", "Guia do usuário"}},
    {"ru", {"Добро пожаловать", "Как пользоваться", "Идеи", "Подумать сегодня", "Руководство пользователя"}},
    {"tr", {"Hoş geldiniz", "Kullanım kılavuzu", "Fikirler", "Bugün düşünülecekler", "Kullanıcı kılavuzu"}},
    {"id", {"Selamat datang", "Cara menggunakan", "Ide", "Hal yang dipikirkan hari ini", "Panduan pengguna"}},
    {"vi", {"Chào mừng", "Cách sử dụng", "Ý tưởng", "Việc cần nghĩ hôm nay", "Hướng dẫn người dùng"}},
    {"fil", {"Maligayang pagdating", "Paano gamitin", "Mga ideya", "Pag-isipan ngayon", "Gabay ng user"}},
    {"ne", {"स्वागत छ", "प्रयोग गर्ने तरिका", "विचारहरू", "आज सोच्ने कुरा", "प्रयोगकर्ता मार्गदर्शिका"}},
    {"my", {"ကြိုဆိုပါတယ်", "အသုံးပြုပုံ", "စိတ်ကူးများ", "ယနေ့စဉ်းစားရန်", "အသုံးပြုသူလမ်းညွှန်"}},
};

} // namespace

StarterTitles starterTitles(std::string_view language)
{
    for (const auto& [code, titles] : kTitles) {
        // The match is exact and case-sensitive: "zh-CN" is found, while "zh-cn" and "zh" run on
        // to the fallback.
        if (code == language) return titles;
    }
    // The fallback is simply the first row, so Japanese has to stay at the top of the table.
    return kTitles[0].second;
}

} // namespace nivora
