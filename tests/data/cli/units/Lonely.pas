unit Lonely;
interface
uses Base;
implementation
end.
