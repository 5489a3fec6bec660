unit Twice;
interface
uses Target;
implementation
uses
  Target;
end.
