// The garage's texts in the five languages.

#include "garage/local.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/engine.hpp"
#include "platform/log/log.hpp"
#include "platform/scene/object.hpp"

namespace gridline {
namespace {

// Every key the game looks up.
constexpr const char* kKeys[] = {"Online Race",
                                 "Offline Race",
                                 "SELECT CAR FIRST",
                                 "Weight",
                                 "Max Speed",
                                 "Acceleration",
                                 "WATCH",
                                 "BEST DRIVERS",
                                 "GET NOW",
                                 "GET CREDITS",
                                 "GET THIS CAR FOR",
                                 "AVAILABLE FOR PLAY",
                                 "PLAYER NAME",
                                 "NOT ENOUGH CREDITS - GET CREDITS NOW",
                                 "YOU MUST GET THIS CAR FIRST",
                                 "Training Lap While Network Players Joins Race",
                                 " left room",
                                 "Master player",
                                 "HIDE",
                                 "available",
                                 "toplay",
                                 "play"};

// The tables are static members of Local, shared by all tests in the process, so what one test
// fills the next would see.
class LocalTables : public ::testing::Test {
 protected:
  // Starts from empty tables, so an entry found later was written by the test itself.
  void SetUp() override {
    Local::loc.clear();
    Local::size.clear();
  }
  // Leaves English behind for whatever runs next in the same process, as the tests here end in
  // other languages.
  void TearDown() override { FillLocalTables("en"); }
};

TEST_F(LocalTables, EachLanguageHasItsTextsAndLogLine) {
  // The order matters: the tables are not cleared between rows, and pt comes right after Italian,
  // so its English texts show that an unknown language really refills them.
  const struct {
    const char* language;
    const char* logLine;
    const char* priceLine;  // "GET THIS CAR FOR"
    const char* buyStatus;  // "SELECT CAR FIRST"
    int messageSize;        // "YOU MUST GET THIS CAR FIRST"
  } cases[] = {
      {"en", "", "BUY FOR ", "GET/SELECT CAR FIRST", 60},
      {"fr", "This system is in French. ", "ACHETER POUR ", "Selectionner Voiture", 50},
      {"de", "This system is in German. ", "KAUFEN FUR ", "WAHLEN SIE DAS AUTO AUS", 60},
      {"es", "This system is in Spanish. ", "COMPRAR PARA ", "Selecciona primero el carro", 48},
      {"it", "This system is in Italian. ", "COMPRA PER ", "SELEZIONA L'AUTO PRIMA", 60},
      // Any other language reads English, silently.
      {"pt", "", "BUY FOR ", "GET/SELECT CAR FIRST", 60},
      {"ja", "", "BUY FOR ", "GET/SELECT CAR FIRST", 60},
  };
  for (const auto& c : cases) {
    // Names the language in failure messages, which would otherwise look alike for all rows.
    SCOPED_TRACE(c.language);
    // The function returns its log line instead of writing it. The blank at the end of the line is
    // part of the match.
    EXPECT_EQ(FillLocalTables(c.language), c.logLine);
    // at() throws on a missing key and fails the test, where operator[] would quietly add an empty
    // entry to the shared table.
    EXPECT_EQ(Local::loc.at("GET THIS CAR FOR"), c.priceLine);
    EXPECT_EQ(Local::loc.at("SELECT CAR FIRST"), c.buyStatus);
    EXPECT_EQ(Local::size.at("YOU MUST GET THIS CAR FIRST"), c.messageSize);
    for (const char* key : kKeys)
      EXPECT_TRUE(Local::loc.contains(key)) << key;
    // The leave message joins "<master text><name><leave text>" into three word groups.
    EXPECT_EQ(Local::loc.at("Master player").back(), ' ');
    EXPECT_EQ(Local::loc.at(" left room").front(), ' ');
  }
}

// French has no size for the credits message; whatever an earlier filling wrote stays.
TEST_F(LocalTables, AFillingOverwritesOnlyWhatItWrites) {
  // On empty tables, French alone leaves this size out, which shows that the 60 further down is
  // not its own.
  FillLocalTables("fr");
  EXPECT_FALSE(Local::size.contains("NOT ENOUGH CREDITS - GET CREDITS NOW"));
  FillLocalTables("de");
  // After German and then French, the size is still the German 60 while the text is French, so the
  // result depends on which languages were filled before.
  FillLocalTables("fr");
  EXPECT_EQ(Local::size.at("NOT ENOUGH CREDITS - GET CREDITS NOW"), 60);
  EXPECT_EQ(Local::loc.at("NOT ENOUGH CREDITS - GET CREDITS NOW"),
            "PAS ASSEZ DE CREDITS - OBTENEZ DES CREDITS MAINTENANT");
}

TEST_F(LocalTables, CreatingALocalFillsTheTablesForTheEnginesLanguage) {
  Log log;
  // Capture has to start before the component is added, or the line looked for at the end would
  // not be kept.
  log.StartCapture(false);
  Engine engine{log};
  // Set before the component exists, since adding it is what fills the tables; the test makes no
  // call to FillLocalTables of its own.
  engine.SetSystemLanguage("it");
  engine.CreateObject("Local").AddComponent<Local>();
  EXPECT_EQ(Local::loc.at("Online Race"), "Gara Online");
  // Here the line that FillLocalTables returns has reached the log, at Info level.
  EXPECT_TRUE(log.HasLine(LogLevel::Info, "This system is in Italian. "));
}

}  // namespace
}  // namespace gridline
