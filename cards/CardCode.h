#pragma once

#include <string>
#include <string_view>
#include <vector>

// How the game writes a card: its value digits (2..14, the ace being 14), then one suit character.
// The same text names the card's face image and its card object.

// The suit characters in deck order: bích (spades), cơ (hearts), rô (diamonds), tép (clubs).
inline constexpr std::string_view kSuits = "bcrt";

// The code of a value and a suit: CardCode(14, 'b') is "14b".
std::string CardCode(int value, char suit);
// The 52 codes in deck order: values 2..14 of each suit, suit by suit.
std::vector<std::string> DeckCodes();
// True for a code the deck holds: a value 2..14 written without leading zeros, then a suit of kSuits.
bool IsCardCode(std::string_view code);

// The suit as the player sees it ("♠", "♥", "♦", "♣"); "?" for a character that is no suit.
std::string_view SuitSymbol(char suit);
// Hearts and diamonds print in red.
bool IsRedSuit(char suit);
// The value as a card's corner shows it: "2".."10", "J", "Q", "K", "A".
std::string RankLabel(int value);
// A card code as the player reads it: "14b" is "A♠", "10c" is "10♥". Only for codes IsCardCode accepts.
std::string CardLabel(std::string_view code);
