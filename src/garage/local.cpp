/*
 * Holds the captions and their font sizes in five languages and copies one language's column into
 * the static maps of Local. Awake passes the engine's system language to FillLocalTables, which
 * picks a column, writes the texts and then the sizes, and hands back a line for the log. The maps
 * start out empty, so a filling has to come before the first lookup.
 */
#include "garage/local.hpp"

#include <array>

#include "platform/engine/engine.hpp"

namespace gridline {

namespace {

// Columns: English, French, German, Spanish, Italian.
enum Column { kEnglish, kFrench, kGerman, kSpanish, kItalian, kColumns };

// One lookup key with its text in each language. Texts are picked by index, so their order must
// follow Column; a row with too few would still compile and leave null pointers, which must not be
// assigned to a std::string. The key need not equal the English text: "play" gives "PLAY NOW".
struct TextRow {
  const char* key;
  std::array<const char*, kColumns> text;
};

// Blanks at either end belong to the texts: the callers join them with prices and names.
constexpr TextRow kTexts[] = {
    {"Online Race",
     {"Online Race", "Course en Ligne", "Online Rennen", "Carrera en linea", "Gara Online"}},
    {"Offline Race",
     {"Offline Race", "Course hors Ligne", "Offline Rennen", "Carrera fuera de linea",
      "Gara Offline"}},
    {"SELECT CAR FIRST",
     {"GET/SELECT CAR FIRST", "Selectionner Voiture", "WAHLEN SIE DAS AUTO AUS",
      "Selecciona primero el carro", "SELEZIONA L'AUTO PRIMA"}},
    {"Weight", {"Weight", "Poids", "Gewicht", "Peso", "Peso"}},
    {"Max Speed",
     {"Max Speed", "Vitesse Max", "Hochstgeschwindigkeit", "Maxima velocidad", "Massima velocita"}},
    {"Acceleration",
     {"Acceleration", "Acceleration", "Beschleunigung", "Aceleracion", "Accelerazione"}},
    {"WATCH", {"WATCH", "REGARDER", "SEHEN", "RELOJ", "OROLOGIO"}},
    {"BEST DRIVERS",
     {"BEST DRIVERS", "MEILLEURS CONDUCTEURS", "BESTEN PILOTEN", "MEJORES CONDUCTORES",
      "I MIGLIORI PILOTI"}},
    {"GET NOW", {"GET NOW", "OBTENIR", "JETZT ERHALTEN", "OBTENER ", "OTTIENI"}},
    {"GET CREDITS",
     {"GET CREDITS", "OBTENIR CREDITS", "ERHALTEN GUTSCHEINE", "OBTENER CREDITOS",
      "OTTIENI CREDITI"}},
    {"GET THIS CAR FOR",
     {"BUY FOR ", "ACHETER POUR ", "KAUFEN FUR ", "COMPRAR PARA ", "COMPRA PER "}},
    {"AVAILABLE FOR PLAY",
     {"AVAILABLE FOR PLAY", "DISPONIBLE POUR JOUER", "VERFUGBAR ZUM SPIEL", "DISPONIBLE PARA JUGAR",
      "DISPONIBILE PER GIOCO"}},
    {"PLAYER NAME",
     {"PLAYER NAME", "NOM JOUEUR", "SPIELERNAME", "NOMBRE DEL JUGADOR", "NOME DEL GIOCATORE"}},
    {"NOT ENOUGH CREDITS - GET CREDITS NOW",
     {"NOT ENOUGH CREDITS - GET CREDITS NOW",
      "PAS ASSEZ DE CREDITS - OBTENEZ DES CREDITS MAINTENANT",
      "Nicht genug Gutscheine - erhalten Sie Gutscheine jetzt",
      "NO SUFICIENTE CREDITOS - OBTENGA CREDITOS AHORA", "NON BASTA CREDITS: OTTIENI CREDITI ORA"}},
    {"YOU MUST GET THIS CAR FIRST",
     {"YOU MUST GET THIS CAR FIRST", "VOUS DEVEZ OBTENIR CETTE VOITURE D'ABORD",
      "Sie mussen dieses Auto zuerst bekommen",
      "DEBES CONSEGUIR ESTE COCHE PRIMER CONSEJO ESTE COCHE PRIMERO",
      "DEVI OTTENERLI PRIMA QUESTA AUTO"}},
    {"Training Lap While Network Players Joins Race",
     {"Training Lap While Network Players Joins Race",
      "Tour d'Entrainement En Attente Des Autres Joueurs",
      "Trainingsrunde, wahrend Netzwerkspieler am Rennen teilnehmen",
      "Entrenamiento de vuelta mientras jugadores de red se unen a carrera",
      "Giro di formazione mentre i giocatori di rete si uniscono alla gara"}},
    {" left room",
     {" left room", " a quitte le jeu", " Raum verlassen", " cuarto izquierdo ",
      " stanza sinistra"}},
    {"Master player",
     {"Master player ", "Joueur principal ", "Meister spieler ", "Jugador maestro ",
      "Giocatore principale "}},
    {"HIDE", {"HIDE", "CACHER", "HIDE", "ESCONDER", "OCCULTARE"}},
    {"available",
     {"car available to play, select Offline Race or Online Race",
      "voiture disponible pour joueur, selectionnez Course hors Ligne ou Course en Ligne",
      "Auto verfugbar, wählen Sie Offline Rennen oder Online Rennen",
      "Coche disponible para jugar, seleccione Carrera fuera de línea o Carrera en línea ",
      "auto disponibile per giocare, selezionare Gara Offline o Gara online"}},
    {"toplay",
     {"To play with this car, BUY it then select Offline Race or Online Race",
      "Pour jouer avec cette voiture, cliquez sur ACHETER puis selectionnez Course hors Ligne ou "
      "Course en Ligne",
      "Um mit diesem Auto zu spielen, KAUFEN Sie es und wahlen Sie dann Offline Rennen oder "
      "Online Rennen",
      "Para jugar con este auto, COMPRELO, luego selecciona Carrera fuera de línea o Carrera en "
      "línea",
      "Per giocare con questa macchina, ACQUISTA, quindi seleziona Gara Offline o Gara Online"}},
    {"play", {"PLAY NOW", "JOUER MAINTENANT", "JETZT SPIELEN", "JUGAR AHORA", "GIOCARE AHORA"}},
};

// Font sizes for one key, in the same column order as the texts. A row left short is padded with
// zeros, which count as no entry.
struct SizeRow {
  const char* key;
  std::array<int, kColumns> size;  // 0: no entry in that language
};

// Tied to the texts by key, not by position, so the two tables may differ in order and length.
// "HIDE" and "play", for example, have a text but no size, so code reading Local::size must allow
// for a missing key.
constexpr SizeRow kSizes[] = {
    {"Online Race", {40, 40, 40, 40, 40}},
    {"Offline Race", {40, 40, 40, 40, 40}},
    {"SELECT CAR FIRST", {32, 30, 32, 32, 32}},
    {"Weight", {40, 40, 40, 40, 40}},
    {"Max Speed", {40, 40, 40, 40, 40}},
    {"Acceleration", {40, 40, 40, 40, 40}},
    {"WATCH", {40, 32, 40, 40, 40}},
    {"BEST DRIVERS", {32, 32, 32, 32, 32}},
    {"GET NOW", {40, 38, 40, 40, 40}},
    {"GET CREDITS", {32, 38, 32, 32, 32}},
    {"GET THIS CAR FOR", {32, 28, 32, 32, 32}},
    {"AVAILABLE FOR PLAY", {32, 28, 32, 32, 32}},
    {"PLAYER NAME", {40, 40, 40, 40, 40}},
    {"YOU MUST GET THIS CAR FIRST", {60, 50, 60, 48, 60}},
    {"NOT ENOUGH CREDITS - GET CREDITS NOW", {60, 0, 60, 60, 60}},
};

// Ties a language code to its column and to the line reported when it is chosen.
struct Language {
  const char* code;
  Column column;
  const char* logLine;
};

// English has no row because it is the column FillLocalTables starts from. A new language needs a
// row here, a Column before kColumns, and an entry in each text and size row.
constexpr Language kLanguages[] = {
    {"fr", kFrench, "This system is in French. "},
    {"it", kItalian, "This system is in Italian. "},
    {"es", kSpanish, "This system is in Spanish. "},
    {"de", kGerman, "This system is in German. "},
};

}  // namespace

// The code must match exactly: "fr" selects French, while "FR" or "fr-CA" matches no row and
// leaves English with an empty log line.
std::string FillLocalTables(const std::string& language) {
  Column column = kEnglish;
  std::string logLine;
  for (const Language& l : kLanguages) {
    if (language == l.code) {
      column = l.column;
      logLine = l.logLine;
    }
  }
  // Every row has a text in all five columns, so a second filling in another language leaves none
  // of the earlier texts behind.
  for (const TextRow& row : kTexts)
    Local::loc[row.key] = row.text[column];
  for (const SizeRow& row : kSizes) {
    // A zero writes nothing, so the key keeps whatever the map held. In French, "NOT ENOUGH
    // CREDITS - GET CREDITS NOW" has no size after a first filling, but keeps 60 if English was
    // filled before.
    if (row.size[column] > 0) Local::size[row.key] = row.size[column];
  }
  return logLine;
}

// Each Local that wakes fills the shared maps again; with an unchanged language this rewrites the
// same values.
void Local::Awake() {
  const std::string line = FillLocalTables(engine().systemLanguage());
  // The line is empty when the English column was used, and then nothing is logged.
  if (!line.empty()) engine().log().Info(line);
}

}  // namespace gridline
