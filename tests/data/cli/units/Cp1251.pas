unit Пример;
interface
uses Lonely;
implementation
end.
